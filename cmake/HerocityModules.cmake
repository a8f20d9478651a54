# herocity_module(NAME DIR [DEPS ...] [PRIVATE_DEPS ...])
# Builds every .cpp under DIR into the static library herocity_NAME. Headers are included as
# "platform/core/scene.hpp", "state/cash_manager.hpp" and so on, relative to src/.
set(HEROCITY_MODULES "" CACHE INTERNAL "")
function(herocity_module name dir)
    cmake_parse_arguments(M "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    if(NOT sources)
        set(sources ${CMAKE_CURRENT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(herocity_${name} STATIC ${sources})
    target_include_directories(herocity_${name} PUBLIC
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/src> $<INSTALL_INTERFACE:include/herocity>)
    target_link_libraries(herocity_${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    set(HEROCITY_MODULES ${HEROCITY_MODULES} herocity_${name} CACHE INTERNAL "")
endfunction()
