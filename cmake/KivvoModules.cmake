option(KIVVO_HEADER_CHECKS "Compile every public header of each module on its own" ON)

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
    if(KIVVO_HEADER_CHECKS)
        kivvo_add_header_checks(${name} "${arg_DIR}")
    endif()
endfunction()

# Each header compiled alone, as the first and only include of a file of its own, in the
# module's own setting. A header that leans on an include its neighbours happen to make fails
# here rather than in whichever file first includes it alone. The files add nothing to the
# library but empty objects.
function(kivvo_add_header_checks name dir)
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${dir}/*.hpp")
    set(checks "")
    foreach(header IN LISTS headers)
        file(RELATIVE_PATH include "${PROJECT_SOURCE_DIR}/src" "${header}")
        set(check "${CMAKE_CURRENT_BINARY_DIR}/HeaderChecks/${include}.cpp")
        file(CONFIGURE OUTPUT "${check}" CONTENT "#include \"${include}\"\n")
        list(APPEND checks "${check}")
    endforeach()
    if(checks)
        target_sources(${name} PRIVATE ${checks})
    endif()
endfunction()

# One GoogleTest executable per module, from every test source under its folder.
# LABELS: further CTest labels (the suite's name is always one); each label L also gets a
# target suites-L that builds just the suites so labelled.
# RESOURCE_LOCK: a CTest resource no two tests holding it use at the same time.
function(kivvo_add_test_suite name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR;RESOURCE_LOCK;TIMEOUT" "DEPENDS;LABELS")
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
    foreach(label IN LISTS arg_LABELS)
        if(NOT TARGET suites-${label})
            add_custom_target(suites-${label})
        endif()
        add_dependencies(suites-${label} ${name})
    endforeach()
    # The further properties go on in a script of their own: a list passed through
    # gtest_discover_tests loses its separators, and every label after the first with them.
    set(properties "")
    if(arg_LABELS)
        set(labels ${name} ${arg_LABELS})
        string(APPEND properties " LABELS \"${labels}\"")
    endif()
    if(arg_RESOURCE_LOCK)
        string(APPEND properties " RESOURCE_LOCK ${arg_RESOURCE_LOCK}")
    endif()
    if(arg_TIMEOUT)
        string(APPEND properties " TIMEOUT ${arg_TIMEOUT}")
    endif()
    if(properties)
        set(properties_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
        file(WRITE "${properties_script}"
             "if(${name}_TESTS)\n"
             "  set_tests_properties(\${${name}_TESTS} PROPERTIES${properties})\n"
             "endif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties_script}")
    endif()
endfunction()
