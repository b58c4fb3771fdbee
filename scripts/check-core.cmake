# Fails when the model's core (platform, foundation, languages, settings,
# geometry, symbols, document, coords) includes a header of a feature folder
# above it or of src/wholemap/. Where the core must reach a feature it
# declares a hook or a registry that the feature installs. A core folder's
# ui/ subfolder belongs to the interface and may use any model folder.
# Run: cmake -DSOURCE_DIR=<tree>/src -P check-core.cmake
if(NOT IS_DIRECTORY "${SOURCE_DIR}/document")
    message(FATAL_ERROR "SOURCE_DIR must name the source folder (src/), not \"${SOURCE_DIR}\"")
endif()
set(core platform foundation languages settings geometry symbols document coords)
set(features render background print exchange terrain course devices online reports sketch wholemap)
list(JOIN features "|" feature_pattern)
set(found "")
foreach(folder IN LISTS core)
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        if(source MATCHES "^[^/]+/ui/")
            continue()
        endif()
        file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${feature_pattern})/")
        foreach(line IN LISTS lines)
            string(STRIP "${line}" line)
            list(APPEND found "src/${source}: ${line}")
        endforeach()
    endforeach()
endforeach()
if(found)
    list(LENGTH found count)
    list(JOIN found "\n" text)
    message(FATAL_ERROR "${count} includes of a feature folder from the model's core (declare a hook or a registry there and let the feature install it):\n${text}")
endif()
message(STATUS "The model's core includes no feature folder")
