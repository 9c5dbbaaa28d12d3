# CLI11 and nlohmann-json are headers alone, which Debian installs for the
# build machine in /usr/include. A cross build (the Windows one) takes those
# two folders only, through links in its build tree: nothing else of the
# build machine's /usr/include (its C library, its zlib) may reach a compile
# for another system. Defines the targets find_package would:
# CLI11::CLI11 and nlohmann_json::nlohmann_json.
set(codeforge_host_headers ${PROJECT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${codeforge_host_headers})

# codeforge_host_header_target(TARGET header folder package)
function(codeforge_host_header_target target header folder package)
  find_path(codeforge_${folder}_root ${header}
    PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT codeforge_${folder}_root)
    message(FATAL_ERROR "${header} not found in /usr/include (apt-get install ${package})")
  endif()
  file(CREATE_LINK ${codeforge_${folder}_root}/${folder} ${codeforge_host_headers}/${folder} SYMBOLIC)
  if(NOT TARGET ${target})
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES ${codeforge_host_headers})
  endif()
endfunction()

codeforge_host_header_target(CLI11::CLI11 CLI/CLI.hpp CLI libcli11-dev)
codeforge_host_header_target(nlohmann_json::nlohmann_json nlohmann/json.hpp nlohmann nlohmann-json3-dev)
