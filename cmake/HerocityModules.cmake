# herocity_warnings(TARGET [CONVERSION])
# The project's warnings, as errors, on one target only (never directory-wide, so a project that
# adds this one as a subdirectory keeps its own flags). CONVERSION adds -Wconversion -Wshadow.
# The sanitizers of HEROCITY_SANITIZE come with them.
function(herocity_warnings target)
    cmake_parse_arguments(W "CONVERSION" "" "" ${ARGN})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
        -Wno-missing-field-initializers)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 at -O2 and above reports std::string concatenation as an overlapping memcpy
        # (a known false positive in its own headers).
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(W_CONVERSION)
        target_compile_options(${target} PRIVATE -Wconversion -Wshadow)
    endif()
    if(HEROCITY_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
            -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    endif()
    if(HEROCITY_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link
            ${HEROCITY_FUZZ_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PUBLIC ${HEROCITY_FUZZ_SANITIZERS})
    endif()
endfunction()

# herocity_module(NAME DIR [CONVERSION] [DEPS ...] [PRIVATE_DEPS ...] [INTERNAL_HEADERS ...])
# Builds every .cpp under DIR into the static library herocity_NAME. Headers are included as
# "platform/core/scene.hpp", "state/cash_manager.hpp" and so on, relative to src/. The headers
# of DIR are installed except INTERNAL_HEADERS (file names), which only DIR's sources include.
# CONVERSION switches on the conversion and shadowing warnings for the module.
set(HEROCITY_MODULES "" CACHE INTERNAL "")
function(herocity_module name dir)
    cmake_parse_arguments(M "CONVERSION" "" "DEPS;PRIVATE_DEPS;INTERNAL_HEADERS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    if(NOT sources)
        set(sources ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(herocity_${name} STATIC ${sources})
    target_include_directories(herocity_${name} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/src> $<INSTALL_INTERFACE:include/herocity>)
    target_link_libraries(herocity_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    if(M_CONVERSION)
        herocity_warnings(herocity_${name} CONVERSION)
    else()
        herocity_warnings(herocity_${name})
    endif()
    set(HEROCITY_MODULES ${HEROCITY_MODULES} herocity_${name} CACHE INTERNAL "")

    string(REGEX REPLACE "^src/?" "" rel ${dir})
    set(excluded "")
    foreach(h ${M_INTERNAL_HEADERS})
        list(APPEND excluded PATTERN ${h} EXCLUDE)
    endforeach()
    install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/herocity/${rel}
        FILES_MATCHING PATTERN "*.hpp" ${excluded})
endfunction()
