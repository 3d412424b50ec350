# The outside libraries of the WebAssembly build, from the prefix scripts/web-deps.sh fills
# (it prints the prefix on its last line). They get the target names the native build finds,
# so the rest of the project does not care which kind it is built as.
set(VELMARO_WEB_PREFIX "$ENV{VELMARO_WEB_PREFIX}" CACHE PATH
  "The WebAssembly libraries' prefix (the last line scripts/web-deps.sh prints)")
if(NOT EXISTS "${VELMARO_WEB_PREFIX}/lib/libBulletDynamics.a")
  message(FATAL_ERROR "VELMARO_WEB_PREFIX='${VELMARO_WEB_PREFIX}' holds no WebAssembly libraries: "
    "run scripts/web-deps.sh and pass the prefix it prints as -DVELMARO_WEB_PREFIX=... "
    "(or in the environment)")
endif()
set(web_lib "${VELMARO_WEB_PREFIX}/lib")
set(web_include "${VELMARO_WEB_PREFIX}/include")

# An imported static library with its headers: web_library(TARGET INCLUDE_DIR LIB...).
function(web_library target include_dir)
  add_library(${target} INTERFACE IMPORTED)
  set(libs)
  foreach(lib IN LISTS ARGN)
    list(APPEND libs "${web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${include_dir}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${include_dir}" INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

web_library(SQLite::SQLite3 "${web_include}" sqlite3)
web_library(PkgConfig::BULLET "${web_include}/bullet" BulletDynamics BulletCollision LinearMath)
web_library(PkgConfig::IMGUI "${web_include}/imgui" imgui)
web_library(PkgConfig::STB "${web_include}/stb" stb)
set(RECAST_INCLUDE_DIR "${web_include}/recastnavigation")
set(RECAST_LIBRARY "${web_lib}/libRecast.a")
set(DETOUR_LIBRARY "${web_lib}/libDetour.a")

# Debian's header-only glm and nlohmann-json, seen through a folder of their own: all of
# /usr/include would bring the native C library's headers into the WebAssembly build.
set(web_headers "${CMAKE_BINARY_DIR}/web-headers")
file(MAKE_DIRECTORY "${web_headers}")
foreach(dir glm nlohmann)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: install Debian's "
      "libglm-dev and nlohmann-json3-dev")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_headers}/${dir}" SYMBOLIC)
endforeach()
foreach(target glm::glm nlohmann_json::nlohmann_json)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_headers}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${web_headers}")
endforeach()

# Debian's tinygltf, compiled into the model loader: its one header in a folder of its own.
if(NOT EXISTS "/usr/include/tiny_gltf.h")
  message(FATAL_ERROR "/usr/include/tiny_gltf.h is missing: install Debian's libtinygltf-dev")
endif()
set(TINYGLTF_INCLUDE_DIR "${CMAKE_BINARY_DIR}/web-headers-tinygltf")
file(MAKE_DIRECTORY "${TINYGLTF_INCLUDE_DIR}")
file(CREATE_LINK "/usr/include/tiny_gltf.h" "${TINYGLTF_INCLUDE_DIR}/tiny_gltf.h" SYMBOLIC)

# The prefix's own CMake packages; the toolchain's sysroot would point SDL2 at a port that
# cannot be fetched.
find_package(SDL2 CONFIG REQUIRED PATHS "${web_lib}/cmake/SDL2" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_package(GTest CONFIG REQUIRED PATHS "${web_lib}/cmake/GTest" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
# Emscripten's own OpenAL over Web Audio.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
