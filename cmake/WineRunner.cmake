# Every program of a Windows build (tests included) runs through wine-run.sh: the emulator the
# toolchain found (wine64), without address randomisation, reporting a program Wine did not start,
# and finding the DLLs in ZEL_WINDOWS_DLL_DIRS (none in the static command-line build). ZEL_WINE64
# stays the bare wine64, for callers that want none of the build's DLLs (the installer's test).
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(ZEL_WINE64 ${CMAKE_CROSSCOMPILING_EMULATOR})
  set(ZEL_WINE_PATH)
  foreach(Folder IN LISTS ZEL_WINDOWS_DLL_DIRS)
    string(APPEND ZEL_WINE_PATH "Z:${Folder};")
  endforeach()
  string(REPLACE "/" "\\" ZEL_WINE_PATH "${ZEL_WINE_PATH}")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run.sh @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run.sh)
endif()
