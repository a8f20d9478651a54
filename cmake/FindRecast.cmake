# Debian's librecast-dev ships neither a CMake config nor a pkg-config file: find the headers
# under recastnavigation/ and the libraries by name.
find_path(Recast_INCLUDE_DIR NAMES Recast.h PATH_SUFFIXES recastnavigation)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
    find_library(Recast_${lib}_LIBRARY NAMES ${lib})
    list(APPEND Recast_LIBRARIES_REQUIRED Recast_${lib}_LIBRARY)
endforeach()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Recast REQUIRED_VARS Recast_INCLUDE_DIR ${Recast_LIBRARIES_REQUIRED})
if(Recast_FOUND AND NOT TARGET Recast::Recast)
    add_library(Recast::Recast INTERFACE IMPORTED)
    target_include_directories(Recast::Recast INTERFACE ${Recast_INCLUDE_DIR})
    target_link_libraries(Recast::Recast INTERFACE
        ${Recast_DetourCrowd_LIBRARY} ${Recast_DetourTileCache_LIBRARY}
        ${Recast_Detour_LIBRARY} ${Recast_Recast_LIBRARY})
endif()
mark_as_advanced(Recast_INCLUDE_DIR)
