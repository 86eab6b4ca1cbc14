# Warnings every target of ours compiles with; third-party headers come in as system headers.
add_library(kivvo_warnings INTERFACE)
target_compile_options(kivvo_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow=local
                       -Wnon-virtual-dtor -Wimplicit-fallthrough)
if(KIVVO_WERROR)
    target_compile_options(kivvo_warnings INTERFACE -Werror)
endif()
