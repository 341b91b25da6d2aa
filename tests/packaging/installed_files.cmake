# Every file and link an install of Kelvaro holds, relative to its prefix:
# the .deb under /usr and `cmake --install build --prefix P` both. Needs LIBDIR.
set(KELVARO_INSTALLED_FILES
  bin/kelvaro
  bin/kelvaro-cli
  ${LIBDIR}/libpiclib.so
  ${LIBDIR}/libpiclib.so.1
  ${LIBDIR}/libpiclib.so.1.0.0
  include/piclib.h
  share/applications/kelvaro.desktop
  share/bash-completion/completions/kelvaro-cli
  share/doc/kelvaro/changelog.Debian.gz
  share/doc/kelvaro/copyright
  share/kelvaro/docs/guide.css
  share/kelvaro/docs/guide.html
  share/kelvaro/docs/guide.en.html
  share/man/man1/kelvaro-cli.1.gz
  share/man/man1/kelvaro.1.gz
  share/metainfo/dev.kelvaro.Kelvaro.metainfo.xml
  share/mime/packages/kelvaro.xml
  share/thumbnailers/kelvaro.thumbnailer)
foreach(side 16 24 32 48 64 128 256)
  list(APPEND KELVARO_INSTALLED_FILES share/icons/hicolor/${side}x${side}/apps/kelvaro.png)
endforeach()
# The guide's screenshots, one per step and the enlarged view, in each language
# (scripts/screenshots).
foreach(step import compose adjust build view)
  list(APPEND KELVARO_INSTALLED_FILES share/kelvaro/docs/guide-${step}.png
    share/kelvaro/docs/guide-${step}.en.png)
endforeach()
list(SORT KELVARO_INSTALLED_FILES)
