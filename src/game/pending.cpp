// Entries that built game code calls before their own code exists. Each ends the run as a
// transfer to missing code does: its offset goes to misses.txt and the process ends with 3.
#include "gm.h"

// The restore panel, which the title menu leads into.
void gm_01_e19f() { rt_pending(0xe19f); }

// The room hooks' player stop routine, which the object update loop calls.
void gm_01_c4dc() { rt_pending(0xc4dc); }

// The responses' spawn of a group of objects from one template around a record.
void gm_01_9f11() { rt_pending(0x9f11); }

// The response handlers 1:9900 to 1:BDD8 that the dispatch rows and click handlers reach.
void gm_01_9900() { rt_pending(0x9900); }
void gm_01_9954() { rt_pending(0x9954); }
void gm_01_9994() { rt_pending(0x9994); }
void gm_01_9a48() { rt_pending(0x9a48); }
void gm_01_9aa8() { rt_pending(0x9aa8); }
void gm_01_9b86() { rt_pending(0x9b86); }
void gm_01_9bb8() { rt_pending(0x9bb8); }
void gm_01_9c73() { rt_pending(0x9c73); }
void gm_01_9cbe() { rt_pending(0x9cbe); }
void gm_01_9de4() { rt_pending(0x9de4); }
void gm_01_9e21() { rt_pending(0x9e21); }
void gm_01_9f39() { rt_pending(0x9f39); }
void gm_01_9f85() { rt_pending(0x9f85); }
void gm_01_9fcd() { rt_pending(0x9fcd); }
void gm_01_a07e() { rt_pending(0xa07e); }
void gm_01_a0db() { rt_pending(0xa0db); }
void gm_01_a1d4() { rt_pending(0xa1d4); }
void gm_01_a1fa() { rt_pending(0xa1fa); }
void gm_01_a220() { rt_pending(0xa220); }
void gm_01_a245() { rt_pending(0xa245); }
void gm_01_a26a() { rt_pending(0xa26a); }
void gm_01_a28f() { rt_pending(0xa28f); }
void gm_01_a2d8() { rt_pending(0xa2d8); }
void gm_01_a383() { rt_pending(0xa383); }
void gm_01_a3b8() { rt_pending(0xa3b8); }
void gm_01_a406() { rt_pending(0xa406); }
void gm_01_a46a() { rt_pending(0xa46a); }
void gm_01_a4a3() { rt_pending(0xa4a3); }
void gm_01_a4ad() { rt_pending(0xa4ad); }
void gm_01_a4b7() { rt_pending(0xa4b7); }
void gm_01_a4c1() { rt_pending(0xa4c1); }
void gm_01_a52b() { rt_pending(0xa52b); }
void gm_01_a599() { rt_pending(0xa599); }
void gm_01_a7bc() { rt_pending(0xa7bc); }
void gm_01_a81a() { rt_pending(0xa81a); }
void gm_01_a8ae() { rt_pending(0xa8ae); }
void gm_01_a8df() { rt_pending(0xa8df); }
void gm_01_a952() { rt_pending(0xa952); }
void gm_01_a982() { rt_pending(0xa982); }
void gm_01_aa6c() { rt_pending(0xaa6c); }
void gm_01_aaa3() { rt_pending(0xaaa3); }
void gm_01_ab60() { rt_pending(0xab60); }
void gm_01_abd5() { rt_pending(0xabd5); }
void gm_01_ac5e() { rt_pending(0xac5e); }
void gm_01_ac8f() { rt_pending(0xac8f); }
void gm_01_ae29() { rt_pending(0xae29); }
void gm_01_afbe() { rt_pending(0xafbe); }
void gm_01_b000() { rt_pending(0xb000); }
void gm_01_b065() { rt_pending(0xb065); }
void gm_01_b0a9() { rt_pending(0xb0a9); }
void gm_01_b101() { rt_pending(0xb101); }
void gm_01_b16d() { rt_pending(0xb16d); }
void gm_01_b1f8() { rt_pending(0xb1f8); }
void gm_01_b217() { rt_pending(0xb217); }
void gm_01_b265() { rt_pending(0xb265); }
void gm_01_b350() { rt_pending(0xb350); }
void gm_01_b432() { rt_pending(0xb432); }
void gm_01_b579() { rt_pending(0xb579); }
void gm_01_b5d4() { rt_pending(0xb5d4); }
void gm_01_b68d() { rt_pending(0xb68d); }
void gm_01_b6a0() { rt_pending(0xb6a0); }
void gm_01_b6c4() { rt_pending(0xb6c4); }
void gm_01_b6e3() { rt_pending(0xb6e3); }
void gm_01_b740() { rt_pending(0xb740); }
void gm_01_b93d() { rt_pending(0xb93d); }
void gm_01_b968() { rt_pending(0xb968); }
void gm_01_b9ce() { rt_pending(0xb9ce); }
void gm_01_b9f4() { rt_pending(0xb9f4); }
void gm_01_ba1f() { rt_pending(0xba1f); }
void gm_01_ba76() { rt_pending(0xba76); }
void gm_01_baa6() { rt_pending(0xbaa6); }
void gm_01_bb8d() { rt_pending(0xbb8d); }
void gm_01_bb98() { rt_pending(0xbb98); }
void gm_01_bba3() { rt_pending(0xbba3); }
void gm_01_bbae() { rt_pending(0xbbae); }
void gm_01_bbb8() { rt_pending(0xbbb8); }
void gm_01_bbc2() { rt_pending(0xbbc2); }
void gm_01_bbcc() { rt_pending(0xbbcc); }
void gm_01_bbd6() { rt_pending(0xbbd6); }
void gm_01_bbe0() { rt_pending(0xbbe0); }
void gm_01_bbea() { rt_pending(0xbbea); }
void gm_01_bbf4() { rt_pending(0xbbf4); }
void gm_01_bbfe() { rt_pending(0xbbfe); }
void gm_01_bc08() { rt_pending(0xbc08); }
void gm_01_bc12() { rt_pending(0xbc12); }
void gm_01_bc1c() { rt_pending(0xbc1c); }
void gm_01_bc26() { rt_pending(0xbc26); }
void gm_01_bc71() { rt_pending(0xbc71); }
void gm_01_bcdf() { rt_pending(0xbcdf); }
void gm_01_bd00() { rt_pending(0xbd00); }
void gm_01_bd73() { rt_pending(0xbd73); }
void gm_01_bdd8() { rt_pending(0xbdd8); }
