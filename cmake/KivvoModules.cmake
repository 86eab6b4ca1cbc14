# A module is a static library built from every source file under its folder. Headers are
# included from src/ ("VornCore/VornError.hpp"), so that root is the public include path.
function(kivvo_add_module name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "DEPENDS;PRIVATE_DEPENDS")
    if(NOT arg_DIR)
        set(arg_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${arg_DIR}/*.cpp")
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS} PRIVATE kivvo_warnings ${arg_PRIVATE_DEPENDS})
endfunction()

# One GoogleTest executable per module, from every test source under its folder.
function(kivvo_add_test_suite name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR" "DEPENDS;LABELS")
    if(NOT arg_DIR)
        set(arg_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${arg_DIR}/*.cpp")
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests" "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS} kivvo_warnings GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        KIVVO_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        KIVVO_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${name})
    if(arg_LABELS)
        # The discovery script splits a list of labels into separate properties and drops all
        # but the first, so the full list is set by a script that ctest runs right after it.
        set(labels ${name} ${arg_LABELS})
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
        file(WRITE "${script}"
             "if(${name}_TESTS)\n"
             "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\")\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    endif()
endfunction()
