#pragma once

// Marks a hot pixel loop to be compiled twice, for AVX2 and for the baseline, with the loader
// picking one at start-up. The choice is made by a resolver that the dynamic loader runs before a
// sanitizer's runtime is up, where its instrumented code crashes, so sanitized builds keep the
// one baseline version.
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define KIVVO_AVX2_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KIVVO_AVX2_CLONES
#endif
