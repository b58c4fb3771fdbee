# Fails when a folder of the model includes a header of a folder on a floor
# above its own. The model is built as floors, lowest first:
#
#   platform    our layer in place of the operating system's services
#   settings    the program-wide values the model reads
#   foundation  strings, files, messages, compression, XML: the floor under all
#   languages   the interface strings and language files
#   map         document, symbols, geometry, coords: what a map is. Its
#               objects cannot be told without their symbols, a symbol's
#               parts are geometry, geometry works on the objects, and
#               every coordinate belongs to a map's system, so these four
#               folders are one floor and may include each other.
#   render      draws what it is given
#   background  background maps
#   sketch      the sketch layer
#   terrain     elevation models and point clouds
#   exchange    imports and exports
#   print       printing and the print layout
#   course      course setting
#   reports     the map's reports and checks
#   devices     GPS and other devices
#   online      web services
#   wholemap    the operations over a whole map, and the hooks it installs
#
# Where a lower folder needs something of a higher one it declares a hook or a
# registry that the higher folder installs (src/wholemap/ModelHooks.cpp calls
# each install). A folder's ui/ subfolder belongs to the interface and may use
# any model folder.
# Run: cmake -DSOURCE_DIR=<tree>/src -P check-floors.cmake
if(NOT IS_DIRECTORY "${SOURCE_DIR}/document")
    message(FATAL_ERROR "SOURCE_DIR must name the source folder (src/), not \"${SOURCE_DIR}\"")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(floors platform settings foundation languages "document|symbols|geometry|coords"
    render background sketch terrain exchange print course reports devices online wholemap)
list(LENGTH floors floor_count)
set(found "")
set(index 0)
foreach(floor IN LISTS floors)
    math(EXPR next "${index} + 1")
    set(above "")
    if(next LESS floor_count)
        list(SUBLIST floors ${next} -1 above)
    endif()
    list(JOIN above "|" above_pattern)
    string(REPLACE "|" ";" folders "${floor}")
    if(above_pattern)
        foreach(folder IN LISTS folders)
            file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
            foreach(source IN LISTS sources)
                if(source MATCHES "^[^/]+/ui/")
                    continue()
                endif()
                file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${above_pattern})/")
                foreach(line IN LISTS lines)
                    string(STRIP "${line}" line)
                    list(APPEND found "src/${source}: ${line}")
                endforeach()
            endforeach()
        endforeach()
    endif()
    set(index ${next})
endforeach()
if(found)
    list(LENGTH found count)
    list(JOIN found "\n" text)
    message(FATAL_ERROR "${count} includes of a folder on a higher floor of the model (declare a hook or a registry below and let the higher folder install it):\n${text}")
endif()
message(STATUS "Every folder of the model includes only the floors below its own")
