# The Windows build of the window: its programs run under Wine with the cross-built Qt's DLLs
# found, the program carries its icons, and an install puts beside it every DLL and plugin it
# loads (Qt 6.4 offers no deployment tool for this cross setup).

enable_language(RC)

# The folders holding the DLLs the programs load: Qt's and the compiler's runtime.
set(ZEL_WINDOWS_DLL_DIRS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(Runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${Runtime}
                  OUTPUT_VARIABLE Found OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${Found}")
    message(FATAL_ERROR "The compiler knows no ${Runtime}")
  endif()
  get_filename_component(Folder ${Found} DIRECTORY)
  list(APPEND ZEL_WINDOWS_DLL_DIRS ${Folder})
endforeach()
list(REMOVE_DUPLICATES ZEL_WINDOWS_DLL_DIRS)

# Every program of this build (tests included) runs through a Wine that finds those DLLs.
include(WineRunner)

# Gives Target the program's icon (the first in the file, which Explorer shows) and the
# repository files' icon (the second), rendered from the SVGs, and its version information.
function(zel_add_windows_resources Target)
  set(Sizes 16,20,24,32,40,48,64,256)
  set(Icons)
  foreach(Pair "zel-editor:${PROJECT_SOURCE_DIR}/src/ui/icons/zel-editor.svg"
               "zel-repository:${PROJECT_SOURCE_DIR}/data/application-x-zel-repository.svg")
    string(REPLACE ":" ";" Pair "${Pair}")
    list(GET Pair 0 Name)
    list(GET Pair 1 Svg)
    set(Ico ${CMAKE_CURRENT_BINARY_DIR}/${Name}.ico)
    add_custom_command(OUTPUT ${Ico} COMMAND ${ZEL_RENDER_ICON} ${Svg} ${Sizes} ${Ico}
                       DEPENDS ${ZEL_RENDER_ICON} ${Svg} COMMENT "Rendering ${Name}.ico" VERBATIM)
    list(APPEND Icons ${Ico})
  endforeach()
  set(ZEL_RC_PROGRAM_ICON ${CMAKE_CURRENT_BINARY_DIR}/zel-editor.ico)
  set(ZEL_RC_REPOSITORY_ICON ${CMAKE_CURRENT_BINARY_DIR}/zel-repository.ico)
  string(REPLACE "." "," ZEL_RC_VERSION "${PROJECT_VERSION}.0")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zel-editor.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${Target}.rc @ONLY)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${Target}.rc PROPERTIES OBJECT_DEPENDS "${Icons}")
  target_sources(${Target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${Target}.rc)
endfunction()

# Installs, beside the installed Target, the DLLs it and the Qt plugins it needs load, found by
# the names in their import tables ("DLL Name") in the folders above, and those plugins. System
# DLLs are found in none of the folders and stay out.
function(zel_install_windows_runtime Target)
  set(Plugins platforms/qwindows.dll styles/qwindowsvistastyle.dll)
  foreach(Plugin IN LISTS Plugins)
    get_filename_component(Folder ${Plugin} DIRECTORY)
    install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/${Plugin} DESTINATION ${Folder})
  endforeach()
  list(TRANSFORM Plugins PREPEND "\${CMAKE_INSTALL_PREFIX}/")
  install(CODE "
    set(Objdump \"${CMAKE_OBJDUMP}\")
    set(Strip \"${CMAKE_STRIP}\")
    set(Folders \"${ZEL_WINDOWS_DLL_DIRS}\")
    set(Pending \"\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:${Target}>;${Plugins}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/WindowsInstallDlls.cmake\")
  ")
endfunction()
