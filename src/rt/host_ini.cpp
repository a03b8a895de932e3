// Windows-style .ini files (see host_ini.h). A file is read whole into lines; a write
// replaces the key's line or adds it at the end of its section (a missing section is
// added at the end of the file) and writes every line back with CR LF line ends, as the
// Windows functions do.
#include "host_ini.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

bool same(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (std::tolower(x) != std::tolower(y)) return false;
    }
    return i == a.size() && !b[i];
}

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// "[name]" gives name; anything else gives false.
bool section_of(const std::string& line, std::string& name) {
    const std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[') return false;
    const size_t close = t.find(']');
    if (close == std::string::npos) return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

// "key=value" gives key and value; a comment or a line without '=' gives false.
bool entry_of(const std::string& line, std::string& key, std::string& value) {
    const std::string t = trim(line);
    if (t.empty() || t.front() == ';') return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

// Index of the [section] line, or -1.
int find_section(const std::vector<std::string>& lines, const char* section) {
    std::string name;
    for (size_t i = 0; i < lines.size(); ++i)
        if (section_of(lines[i], name) && same(name, section)) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::string ini_get(const std::string& path, const char* section, const char* key, const char* def) {
    const auto lines = read_lines(path);
    const int s = find_section(lines, section);
    if (s < 0) return def;
    std::string name, k, v;
    for (size_t i = static_cast<size_t>(s) + 1; i < lines.size(); ++i) {
        if (section_of(lines[i], name)) break;
        if (!entry_of(lines[i], k, v) || !same(k, key)) continue;
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return v;
    }
    return def;
}

int ini_get_int(const std::string& path, const char* section, const char* key, int def) {
    const std::string v = ini_get(path, section, key, "");
    if (v.empty()) return def;
    const long n = std::strtol(v.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

bool ini_set(const std::string& path, const char* section, const char* key, const char* value) {
    auto lines = read_lines(path);
    const std::string entry = std::string(key) + "=" + value;
    const int s = find_section(lines, section);
    if (s < 0) {
        std::string head = "[";
        head += section;
        head += ']';
        lines.push_back(head);
        lines.push_back(entry);
    } else {
        size_t end = static_cast<size_t>(s) + 1;  // one past the section's last entry
        size_t i = end;
        bool replaced = false;
        std::string name, k, v;
        for (; i < lines.size(); ++i) {
            if (section_of(lines[i], name)) break;
            if (trim(lines[i]).empty()) continue;
            end = i + 1;
            if (entry_of(lines[i], k, v) && same(k, key)) {
                lines[i] = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced) lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), entry);
    }
    std::ostringstream text;
    for (const auto& l : lines) text << l << "\r\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string t = text.str();
    out.write(t.data(), static_cast<std::streamsize>(t.size()));
    return static_cast<bool>(out);
}
