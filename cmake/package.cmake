# What `./dev package` puts into dist/. Whatever is built for it is a dependency of `syncor_package`.
add_custom_target(syncor_package DEPENDS syncor_dll syncor_styles)

# Stripped once and copied, so that both formats hold the very same library.
install(TARGETS syncor_dll RUNTIME DESTINATION .)
install(CODE [[
    set(bundle "${CMAKE_INSTALL_PREFIX}/Syncor.vst3/Contents/x86_64-win")
    file(MAKE_DIRECTORY "${bundle}")
    file(COPY_FILE "${CMAKE_INSTALL_PREFIX}/Syncor.dll" "${bundle}/Syncor.vst3")
]])

# Everything that the build puts into its folder "Korvane" belongs in the user's application-data folder.
install(DIRECTORY ${SYNCOR_DATA} DESTINATION .)
# It copies all of the above to where hosts and the plug-in look for them.
install(FILES ${PROJECT_SOURCE_DIR}/assets/Install.cmd DESTINATION .)
# What it is, how to install and use it, and what it owes to the libraries inside it, with the picture it shows.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/editor.png DESTINATION docs)

install(DIRECTORY $ENV{SYNCOR_WINDOWS_PREFIX}/licences/ DESTINATION Licences)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright DESTINATION Licences RENAME dejavu-fonts.txt)
install(FILES /usr/share/doc/libz-mingw-w64/copyright DESTINATION Licences RENAME zlib.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION Licences RENAME mingw-w64.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION Licences RENAME gcc-runtime.txt)
# The texts to which the copyright files above refer.
install(FILES /usr/share/common-licenses/LGPL-2.1 DESTINATION Licences RENAME LGPL-2.1.txt)
install(FILES /usr/share/common-licenses/GPL-3 DESTINATION Licences RENAME GPL-3.txt)
