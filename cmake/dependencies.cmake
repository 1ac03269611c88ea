# Third-party code: Debian's -dev packages natively, the archives of tools/build_dependencies.sh for Windows.

# Debian's own interpreter, since the build's scripts use Debian's Python packages.
find_program(PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_package(Threads REQUIRED)

# Declares the target deps::<name> for a library that is found by its file name and one of its headers.
function(syncor_dependency name)
    cmake_parse_arguments(ARG "" "HEADER;HEADER_FOLDER" "LIBRARY;NEEDS" ${ARGN})
    find_library(${name}_ARCHIVE NAMES ${ARG_LIBRARY} REQUIRED)
    find_path(${name}_HEADERS ${ARG_HEADER} PATH_SUFFIXES ${ARG_HEADER_FOLDER} REQUIRED)
    add_library(deps::${name} INTERFACE IMPORTED GLOBAL)
    target_include_directories(deps::${name} INTERFACE ${${name}_HEADERS})
    target_link_libraries(deps::${name} INTERFACE ${${name}_ARCHIVE} ${ARG_NEEDS})
endfunction()

syncor_dependency(zlib LIBRARY libz.a HEADER zlib.h)
syncor_dependency(png LIBRARY png16 HEADER png.h NEEDS deps::zlib)
syncor_dependency(freetype LIBRARY freetype HEADER ft2build.h HEADER_FOLDER freetype2 NEEDS deps::zlib)
syncor_dependency(flac LIBRARY FLAC HEADER FLAC/stream_decoder.h)
syncor_dependency(mpg123 LIBRARY mpg123 HEADER mpg123.h)
if(WIN32)
    target_compile_definitions(deps::flac INTERFACE FLAC__NO_DLL)
    target_link_libraries(deps::flac INTERFACE ssp)
    target_link_libraries(deps::mpg123 INTERFACE shlwapi)
endif()

# For tests and benchmarks only; never linked into the product.
syncor_dependency(gtest LIBRARY gtest HEADER gtest/gtest.h NEEDS Threads::Threads)
add_library(yardsticks INTERFACE)
if(NOT WIN32)
    syncor_dependency(fftw LIBRARY fftw3f HEADER fftw3.h)
    syncor_dependency(pixman LIBRARY pixman-1 HEADER pixman.h HEADER_FOLDER pixman-1)
    syncor_dependency(xml2 LIBRARY xml2 HEADER libxml/parser.h HEADER_FOLDER libxml2)
    target_link_libraries(yardsticks INTERFACE deps::fftw deps::pixman deps::xml2)
endif()
