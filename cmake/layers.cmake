# A layer is a library made of one folder directly under src/. Its tests, test support and benchmarks lie in the
# folders of the same name under tests/, tests/support/ and bench/.

# Declares the next layer. It may use every layer that was declared before it.
function(syncor_layer name folder)
    set_property(GLOBAL APPEND PROPERTY SYNCOR_LAYERS ${name})
    set_property(GLOBAL PROPERTY SYNCOR_FOLDER_OF_${name} ${folder})
endfunction()

# Sets `result` to the files under `root` that match `pattern`, belong to `layer` and suit the target system.
function(syncor_layer_files result layer root pattern)
    get_property(folder GLOBAL PROPERTY SYNCOR_FOLDER_OF_${layer})
    file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${root} ${root}/${folder}/${pattern})
    list(FILTER files EXCLUDE REGEX "/${SYNCOR_OTHER_SYSTEM}/")
    list(TRANSFORM files PREPEND ${root}/)
    set(${result} ${files} PARENT_SCOPE)
endfunction()

# Makes one library `<layer><suffix>` per layer from the sources under `root`; each links the one before it.
function(syncor_layer_libraries root suffix base)
    get_property(layers GLOBAL PROPERTY SYNCOR_LAYERS)
    set(previous ${base})
    foreach(layer IN LISTS layers)
        syncor_layer_files(sources ${layer} ${root} *.cpp)
        add_library(${layer}${suffix} STATIC ${sources} ${SYNCOR_GENERATED}/empty.cpp)
        target_link_libraries(${layer}${suffix} PUBLIC ${previous})
        if(suffix)
            target_link_libraries(${layer}${suffix} PUBLIC ${layer})
        endif()
        set(previous ${layer}${suffix})
    endforeach()
endfunction()

# Runs `tools/<SCRIPT> <output file> <ARGS>` at build time and adds the output to `target`. A generated file is
# included by its OUTPUT name, as in "core/fold_table.inc"; a generated .cpp file is compiled.
function(syncor_generate target)
    cmake_parse_arguments(ARG "" "OUTPUT;SCRIPT" "ARGS;DEPENDS" ${ARGN})
    set(output ${SYNCOR_GENERATED}/${ARG_OUTPUT})
    set(script ${PROJECT_SOURCE_DIR}/tools/${ARG_SCRIPT})
    cmake_path(GET output PARENT_PATH folder)
    file(MAKE_DIRECTORY ${folder})
    add_custom_command(OUTPUT ${output} COMMAND ${PYTHON} -B ${script} ${output} ${ARG_ARGS}
                       DEPENDS ${script} ${ARG_DEPENDS} VERBATIM)
    target_sources(${target} PRIVATE ${output})
endfunction()

# Makes the libraries `<layer>_support` of the code that tests, benchmarks and fuzz targets share, and the targets
# `<layer>_fixtures`, which run each tests/<folder>/make_fixtures.py into fixtures/<folder>/ of the build folder.
function(syncor_test_support)
    set(root ${PROJECT_SOURCE_DIR}/tests)
    file(GLOB common CONFIGURE_DEPENDS ${root}/support/*.cpp ${root}/support/${SYNCOR_THIS_SYSTEM}/*.cpp)
    list(REMOVE_ITEM common ${root}/support/main.cpp)
    add_library(support STATIC ${common})
    target_include_directories(support PUBLIC ${root})
    target_link_libraries(support PUBLIC foundation deps::gtest yardsticks)
    syncor_layer_libraries(${root}/support _support support)
    # The multi-microphone corpus lies in the build folder; only the native tests make it (tests/CMakeLists.txt).
    target_compile_definitions(syncor_support PRIVATE SYNCOR_CORPUS="${PROJECT_BINARY_DIR}/corpus")

    # Fixture scripts may draw on the tools and the assets: a change there makes the fixtures anew.
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*.py ${PROJECT_SOURCE_DIR}/assets/*)
    get_property(layers GLOBAL PROPERTY SYNCOR_LAYERS)
    foreach(layer IN LISTS layers)
        syncor_layer_files(scripts ${layer} ${root} make_fixtures.py)
        set(stamps)
        foreach(script IN LISTS scripts)
            cmake_path(GET script PARENT_PATH folder)
            cmake_path(RELATIVE_PATH folder BASE_DIRECTORY ${root})
            set(output ${PROJECT_BINARY_DIR}/fixtures/${folder})
            add_custom_command(OUTPUT ${output}.stamp DEPENDS ${script} ${sources} VERBATIM
                               COMMAND ${CMAKE_COMMAND} -E make_directory ${output}
                               COMMAND ${PYTHON} -B ${script} ${output}
                               COMMAND ${CMAKE_COMMAND} -E touch ${output}.stamp)
            list(APPEND stamps ${output}.stamp)
        endforeach()
        add_custom_target(${layer}_fixtures DEPENDS ${stamps})
        add_dependencies(${layer}_support ${layer}_fixtures)
    endforeach()
endfunction()

if(WIN32)
    set(SYNCOR_THIS_SYSTEM win32)
    set(SYNCOR_OTHER_SYSTEM posix)
else()
    set(SYNCOR_THIS_SYSTEM posix)
    set(SYNCOR_OTHER_SYSTEM win32)
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(SYNCOR_GENERATED ${PROJECT_BINARY_DIR}/generated)
set(SYNCOR_DATA ${PROJECT_BINARY_DIR}/Korvane)
file(MAKE_DIRECTORY ${SYNCOR_DATA})

# A layer may have no source file on one of the systems, but a library needs one.
file(CONFIGURE OUTPUT ${SYNCOR_GENERATED}/empty.cpp CONTENT "")

add_library(foundation INTERFACE)
target_include_directories(foundation INTERFACE ${PROJECT_SOURCE_DIR}/src ${SYNCOR_GENERATED})
target_link_libraries(foundation INTERFACE Threads::Threads)
