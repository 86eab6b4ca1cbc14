# The string catalogue is compiled into the module that serves it, so that every program
# (the command-line tool included) has its texts with nothing installed and no display.
# From the catalogue file (a flat JSON object of lowerCamel key -> English text) this writes:
#   generated/VornCore/Text/StringKeys.hpp   one vorn::strings::<key> constant per entry, so a
#                                            text that is not in the catalogue does not compile;
#   StringCatalogueEntries.cpp               the entries, verbatim, for StringCatalogue.
# CMake reruns when the catalogue changes, and unchanged outputs keep their time stamps.
function(kivvo_add_string_catalogue target catalogue)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${catalogue}")
    file(READ "${catalogue}" json)
    string(JSON count ERROR_VARIABLE problem LENGTH "${json}")
    if(problem)
        message(FATAL_ERROR "${catalogue} is not a JSON object: ${problem}")
    endif()

    set(keys "")
    set(entries "")
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON key MEMBER "${json}" ${index})
        string(JSON type TYPE "${json}" "${key}")
        string(JSON text GET "${json}" "${key}")
        if(NOT key MATCHES "^[a-z][A-Za-z0-9]*$")
            message(FATAL_ERROR "${catalogue}: the key \"${key}\" is not a lowerCamel identifier")
        endif()
        if(NOT type STREQUAL "STRING")
            message(FATAL_ERROR "${catalogue}: the text of \"${key}\" is not a JSON string")
        endif()
        # Raw literals carry the text byte for byte; only their own closing sequence could break them.
        string(FIND "${text}" ")catalogue\"" clash)
        if(NOT clash EQUAL -1)
            message(FATAL_ERROR "${catalogue}: the text of \"${key}\" contains )catalogue\"")
        endif()
        string(APPEND keys "inline constexpr StringKey ${key}{${index}};\n")
        string(APPEND entries "    {\"${key}\", R\"catalogue(${text})catalogue\"},\n")
    endforeach()

    set(generated "${CMAKE_CURRENT_BINARY_DIR}/generated")
    file(CONFIGURE OUTPUT "${generated}/VornCore/Text/StringKeys.hpp" @ONLY CONTENT
"// Generated from the string catalogue; add or change texts there, not here.
#pragma once

#include \"VornCore/Text/StringCatalogue.hpp\"

namespace vorn::strings {

@keys@
} // namespace vorn::strings
")
    file(CONFIGURE OUTPUT "${generated}/StringCatalogueEntries.cpp" @ONLY CONTENT
"// Generated from the string catalogue; add or change texts there, not here.
#include \"VornCore/Text/StringCatalogue.hpp\"

#include <array>

namespace vorn {
namespace {

constexpr std::array<StringCatalogue::Entry, @count@> catalogueEntries{{
@entries@}};

} // namespace

std::span<const StringCatalogue::Entry> StringCatalogue::entries() { return catalogueEntries; }

} // namespace vorn
")
    target_sources(${target} PRIVATE "${generated}/StringCatalogueEntries.cpp")
    target_include_directories(${target} PUBLIC "${generated}")
endfunction()

# The one table of Linux wordings is compiled in beside the catalogue. From the wording file (a
# JSON array of {"phrase", "wording", optional "note"} objects, tried in order) this writes
# LinuxWordingRows.cpp with the rows, verbatim, for LinuxWording.
function(kivvo_add_linux_wording target table)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table}")
    file(READ "${table}" json)
    string(JSON count ERROR_VARIABLE problem LENGTH "${json}")
    if(problem)
        message(FATAL_ERROR "${table} is not a JSON array: ${problem}")
    endif()

    set(rows "")
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON phrase ERROR_VARIABLE problem GET "${json}" ${index} phrase)
        string(JSON wording ERROR_VARIABLE problem2 GET "${json}" ${index} wording)
        if(problem OR problem2 OR phrase STREQUAL "")
            message(FATAL_ERROR "${table}: row ${index} needs a \"phrase\" and a \"wording\"")
        endif()
        foreach(text IN ITEMS "${phrase}" "${wording}")
            string(FIND "${text}" ")wording\"" clash)
            if(NOT clash EQUAL -1)
                message(FATAL_ERROR "${table}: row ${index} contains )wording\"")
            endif()
        endforeach()
        string(APPEND rows "    {R\"wording(${phrase})wording\", R\"wording(${wording})wording\"},\n")
    endforeach()

    file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/generated/LinuxWordingRows.cpp" @ONLY
         CONTENT
"// Generated from the Linux wording table; change the wordings there, not here.
#include \"VornCore/Text/LinuxWording.hpp\"

#include <array>

namespace vorn::LinuxWording {
namespace {

constexpr std::array<Row, @count@> tableRows{{
@rows@}};

} // namespace

std::span<const Row> rows() { return tableRows; }

} // namespace vorn::LinuxWording
")
    target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/generated/LinuxWordingRows.cpp")
endfunction()
