# Applied globally so that every library and test of one build tree shares the same runtime.
if(KIVVO_SANITIZE)
    list(JOIN KIVVO_SANITIZE "," kivvo_sanitizers)
    add_compile_options(-fsanitize=${kivvo_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${kivvo_sanitizers})
    # -O1 whatever the build type: the sanitized suites run about twice as fast as at -O0, their
    # reports still name every frame, and GCC's ThreadSanitizer instrumentation of Asio's
    # coroutine frames is less confused than at -O0.
    add_compile_options(-O1)
endif()
