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
endif()

if(WYNDLE_TESTS)
  add_test(NAME data/bash-completion COMMAND bash ${CMAKE_SOURCE_DIR}/tests/completion/tst_wyndle-cli.sh
                                             ${CMAKE_SOURCE_DIR}/data/completion/wyndle-cli
                                             $<TARGET_FILE:wyndle-cli>)
  set_tests_properties(data/bash-completion PROPERTIES SKIP_RETURN_CODE 77)
endif()

# ---- the package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wyndle)
set(CPACK_PACKAGE_VENDOR Quorvan)
set(CPACK_PACKAGE_CONTACT "Quorvan <quorvan@users.noreply.github.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://quorvan.github.io/wyndle/")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "join text files into one, unifying their encodings")
# The long description, under the summary: one Description field holds both languages, an English
# paragraph, then the Japanese one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Wyndle joins text files in the order listed, with an optional string
between them, either byte for byte or decoding each file from its own
encoding (Shift_JIS, ISO-2022-JP, EUC-JP, UTF-16, UTF-8, UTF-7, detected)
and writing the whole in one, optionally with headings and a table of
contents of tag-jump lines. It has a window with a Japanese interface,
wyndle, and a command-line tool on the same core, wyndle-cli.
.
複数のテキストファイルを並べた順につなぎ、ひとつのファイルにまとめます。
ファイルの間に好きな文字列を挟めます。中身をそのままつなぐほか、
ファイルごとに文字コード（Shift_JIS、JIS、EUC-JP、UTF-16、UTF-8、
UTF-7 を自動判定）を読み分けて、ひとつの文字コードで書き出せます。
見出しとタグジャンプ形式の目次も付けられます。ウィンドウの wyndle と、
同じ処理をするコマンド wyndle-cli を含みます。")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # wyndle_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON) # dependencies from the binaries, by dpkg-shlibdeps
# The desktop's own file dialog through the portal, the Japanese texts of Qt's own dialogs, and
# what opens ReadMe.txt and the home page.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-xdgdesktopportal-platformtheme, qt6-translations-l10n, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
