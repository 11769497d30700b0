# SPDX-License-Identifier: MIT
# The Debian package (cpack -G DEB in the build folder) and the checks of the desktop files.
# Included once, at the end of the top CMakeLists.txt.

# ---- checks: the menu entry and the AppStream metainfo, as the desktop's tools read them
if(WYNDLE_TESTS AND WYNDLE_GUI)
  # A missing tool skips its test with a message rather than failing it.
  function(wyndle_data_check name tool)
    add_test(NAME data/${name}
             COMMAND sh -c "command -v ${tool} >/dev/null || { echo 'skipped: ${tool} is not installed'; exit 77; }; exec \"$@\""
                     sh ${tool} ${ARGN})
    set_tests_properties(data/${name} PROPERTIES SKIP_RETURN_CODE 77)
  endfunction()
  wyndle_data_check(appstream appstreamcli validate --no-net --explain
                    ${CMAKE_SOURCE_DIR}/data/io.github.quorvan.wyndle.metainfo.xml)
  wyndle_data_check(desktop-file desktop-file-validate ${CMAKE_SOURCE_DIR}/data/io.github.quorvan.wyndle.desktop)
  # The lists' MIME type, read into a database of its own.
  add_test(NAME data/mime-type COMMAND sh ${CMAKE_SOURCE_DIR}/tests/mime/tst_mimeType.sh
                                          ${CMAKE_SOURCE_DIR}/data/io.github.quorvan.wyndle.xml)
  set_tests_properties(data/mime-type PROPERTIES SKIP_RETURN_CODE 77)
endif()

if(WYNDLE_TESTS AND WYNDLE_HARDENING AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  # Both programs as Debian's hardening-check sees them (from devscripts).
  set(hardened $<TARGET_FILE:wyndle-cli>)
  if(WYNDLE_GUI)
    list(APPEND hardened $<TARGET_FILE:wyndle>)
  endif()
  add_test(NAME data/hardening
           COMMAND sh -c "command -v hardening-check >/dev/null || { echo 'skipped: hardening-check is not installed'; exit 77; }; exec hardening-check \"$@\"" sh ${hardened})
  set_tests_properties(data/hardening PROPERTIES SKIP_RETURN_CODE 77)
endif()

if(WYNDLE_TESTS)
  add_test(NAME data/bash-completion COMMAND bash ${CMAKE_SOURCE_DIR}/tests/completion/tst_wyndle-cli.sh
                                             ${CMAKE_SOURCE_DIR}/data/completion/wyndle-cli
                                             $<TARGET_FILE:wyndle-cli>)
  set_tests_properties(data/bash-completion PROPERTIES SKIP_RETURN_CODE 77)
endif()

# ---- the packages: wyndle-cli (the command line, Qt Core and ICU only) and wyndle (the window,
# which depends on it); cpack -G DEB in the build folder writes both.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wyndle)
set(CPACK_PACKAGE_VENDOR Quorvan)
set(CPACK_PACKAGE_CONTACT "Quorvan <quorvan@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvan.github.io/wyndle/")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli)
if(WYNDLE_GUI)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
# The Debian revision of this packaging of the upstream version: wyndle_1.0.4-1_amd64.deb.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # dependencies from the binaries, by dpkg-shlibdeps
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Same sources, same packages: file times from SOURCE_DATE_EPOCH (the changelog's date when it is
# not set), owners root.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(wyndle_epoch $ENV{SOURCE_DATE_EPOCH})
else()
  set(wyndle_epoch 1798268400) # Sat, 26 Dec 2026 07:00:00 +0000, the changelog's last entry
endif()
set(CPACK_INSTALL_SCRIPTS ${CMAKE_BINARY_DIR}/cpackFileTimes.cmake)
file(WRITE ${CMAKE_BINARY_DIR}/cpackFileTimes.cmake
     "# Written by cmake/WyndlePackaging.cmake: every staged file gets the same time.\n"
     "set(ENV{SOURCE_DATE_EPOCH} ${wyndle_epoch})\n"
     "file(GLOB_RECURSE staged LIST_DIRECTORIES true \"\${CMAKE_INSTALL_PREFIX}/*\")\n"
     "foreach(f \${staged})\n"
     "  execute_process(COMMAND touch -h -d @${wyndle_epoch} \"\${f}\")\n"
     "endforeach()\n")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME wyndle-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION text)
set(CPACK_COMPONENT_CLI_DESCRIPTION
    "join text files into one, unifying their encodings (command line)
wyndle-cli joins text files in the order listed, with an optional string
between them, either byte for byte or decoding each file from its own
encoding (Shift_JIS, ISO-2022-JP, EUC-JP, UTF-16, UTF-8, UTF-7, detected)
and writing the whole in one, optionally with headings and a table of
contents of tag-jump lines. It detects encodings, reads lists of files and
works in pipes. The window, wyndle, is in its own package.
.
複数のテキストファイルを並べた順につなぎ、ひとつのファイルにまとめる
コマンドです。ファイルの間に好きな文字列を挟めます。中身をそのまま
つなぐほか、ファイルごとに文字コードを読み分けて、ひとつの文字コードで
書き出せます。ウィンドウの wyndle は別のパッケージです。")

set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME wyndle)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION text)
# The joins themselves are the command line's package, of the same version.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "wyndle-cli (= ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")
# A Japanese font, the desktop's own file dialog through the portal, the Japanese texts of Qt's
# own dialogs, and what opens ReadMe.txt and the home page.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS
    "fonts-noto-cjk, qt6-xdgdesktopportal-platformtheme, qt6-translations-l10n, xdg-utils")
set(CPACK_COMPONENT_WINDOW_DESCRIPTION
    "join text files into one, unifying their encodings (window)
Wyndle joins text files in the order listed, with an optional string
between them, either byte for byte or decoding each file from its own
encoding (Shift_JIS, ISO-2022-JP, EUC-JP, UTF-16, UTF-8, UTF-7, detected)
and writing the whole in one, optionally with headings and a table of
contents of tag-jump lines. This is the window, with a Japanese interface;
the command line, wyndle-cli, is in its own package.
.
複数のテキストファイルを並べた順につなぎ、ひとつのファイルにまとめます。
ファイルの間に好きな文字列を挟めます。中身をそのままつなぐほか、
ファイルごとに文字コード（Shift_JIS、JIS、EUC-JP、UTF-16、UTF-8、
UTF-7 を自動判定）を読み分けて、ひとつの文字コードで書き出せます。
見出しとタグジャンプ形式の目次も付けられます。これはウィンドウの
wyndle で、コマンドの wyndle-cli は別のパッケージです。")
include(CPack)
