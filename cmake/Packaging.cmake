# The Debian package: cpack -G DEB in the build folder writes zel-editor_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zel-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZEL Editor maintainers <maintainers@zeleditor.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the .zel file of a script repository")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop editor for script repositories. A repository is one .zel file (INI
text) that lists scripts with their title, author, category, download URL and
local copy, together with properties and HTML notes of the repository. The
editor adds entries from script files, copies them into a local repository
folder, finds entries whose files are missing, and lists, checks and extends a
repository from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ZEL_HOMEPAGE})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# dpkg-shlibdeps finds the linked libraries; the window's SVG icons also need Qt's SVG icon
# engine, a plugin that nothing links. Wayland sessions want Qt's Wayland platform plugin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, hicolor-icon-theme")
# No triggers of its own: shared-mime-info, desktop-file-utils and hicolor-icon-theme watch
# /usr/share/mime/packages, /usr/share/applications and /usr/share/icons/hicolor with
# interest-noawait file triggers, so installing files there refreshes their caches.

include(CPack)
