# Whether the Linux bar (the program keystrip on X11) is built. KEYSTRIP_X11 is
#   AUTO  (the default) when its libraries are found, with a warning that names
#         the missing ones when not, so that keystrip-check is still built;
#   ON    always: a missing library is an error;
#   OFF   never (any false value).
# Sets keystrip_x11_bar to ON or OFF. Windows builds its own bar instead.
set(keystrip_x11_bar OFF)
if(WIN32 OR NOT KEYSTRIP_X11)
  return()
endif()

find_package(X11 QUIET)
find_package(Fontconfig QUIET)
find_library(FLTK_LIBRARY fltk)
find_path(FLTK_INCLUDE FL/Fl.H)
set(missing "")
if(NOT X11_FOUND)
  list(APPEND missing "Xlib (libx11-dev)")
endif()
if(NOT X11_Xtst_FOUND)
  list(APPEND missing "XTest (libxtst-dev)")
endif()
if(NOT X11_Xi_FOUND)
  list(APPEND missing "XInput (libxi-dev)")
endif()
if(NOT FLTK_LIBRARY OR NOT FLTK_INCLUDE)
  list(APPEND missing "FLTK 1.3 (libfltk1.3-dev)")
endif()
if(NOT Fontconfig_FOUND)
  list(APPEND missing "fontconfig (libfontconfig-dev)")
endif()

if(NOT missing)
  set(keystrip_x11_bar ON)
  return()
endif()
list(JOIN missing ", " missing)
set(advice "On Debian, scripts/install-deps bar installs them.")
if(KEYSTRIP_X11 STREQUAL "AUTO")
  message(WARNING "The bar (keystrip) is not built, only keystrip-check: these libraries are missing: "
                  "${missing}. ${advice} -DKEYSTRIP_X11=OFF leaves the bar out without this warning.")
else()
  message(FATAL_ERROR "KEYSTRIP_X11 is ${KEYSTRIP_X11}, but the bar's libraries are missing: ${missing}. ${advice}")
endif()
