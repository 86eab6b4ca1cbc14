# Warnings every target of ours compiles with; third-party headers come in as system headers.
add_library(kivvo_warnings INTERFACE)
target_compile_options(kivvo_warnings INTERFACE -Wall -Wextra -Wpedantic
                       -Wnon-virtual-dtor -Wimplicit-fallthrough)
# GCC can limit shadowing warnings to locals; clang (the fuzz build) only knows the broad one.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(kivvo_warnings INTERFACE -Wshadow=local)
endif()
if(KIVVO_WERROR)
    target_compile_options(kivvo_warnings INTERFACE -Werror)
endif()
