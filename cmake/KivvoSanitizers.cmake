# Applied globally so that every library and test of one build tree shares the same runtime.
if(KIVVO_SANITIZE)
    list(JOIN KIVVO_SANITIZE "," kivvo_sanitizers)
    add_compile_options(-fsanitize=${kivvo_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${kivvo_sanitizers})
    # Asio's coroutine frames confuse GCC's TSan instrumentation less at -O1 than at -O0.
    if(KIVVO_SANITIZE STREQUAL "thread")
        add_compile_options(-O1)
    endif()
endif()
