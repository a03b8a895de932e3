// The fuzz corpora of tests/corpus, built into the test program (cmake/embed_corpus.cmake).
#pragma once

#include <cstddef>

struct CorpusFile {
    const char* target;  // the target's name
    const char* name;    // the file's name
    bool dict;           // the target's dictionary (tests/corpus/<target>.dict), else a seed
    const unsigned char* data;
    std::size_t size;
};
// Every file, ended by an entry whose target is null.
extern const CorpusFile corpus_files[];
