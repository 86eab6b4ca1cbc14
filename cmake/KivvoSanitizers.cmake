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
# GCC 12 sees uninitialised reads through the sanitizers' instrumentation of std::variant and
# std::optional at -O1 that the plain build, which keeps the warning, shows to be false.
if(KIVVO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
endif()
# clang before 17 cannot emit the function-type check for coroutine frames ("Cannot represent a
# difference across sections"); the fuzz tree is built by clang 14.
if("undefined" IN_LIST KIVVO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 17)
    add_compile_options(-fno-sanitize=function)
endif()
