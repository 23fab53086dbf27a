# The two faces the window is drawn in, taken at configure time from Debian's
# font packages (fonts-liberation2, fonts-dejavu-core) and compiled into the
# resource bundle as ":/fonts/...", so the window looks the same whatever fonts
# the machine has. Their licences are installed beside the manuals.
#
# Sets TV_FACES_QRC (the bundle's .qrc) and TV_FACES_LICENCES (files to install).

set(_tv_face_dirs
  /usr/share/fonts/truetype/liberation2 /usr/share/fonts/truetype/liberation
  /usr/share/fonts/truetype/dejavu /usr/share/fonts/TTF /usr/share/fonts/truetype)
set(_tv_faces LiberationSans-Regular.ttf LiberationSans-Bold.ttf DejaVuSans.ttf DejaVuSans-Bold.ttf)

set(_tv_face_stage ${CMAKE_BINARY_DIR}/fonts)
file(MAKE_DIRECTORY ${_tv_face_stage})
set(_tv_face_entries "")
foreach(_face IN LISTS _tv_faces)
  find_file(_tv_face_${_face} ${_face} PATHS ${_tv_face_dirs} NO_DEFAULT_PATH)
  if(NOT _tv_face_${_face})
    message(FATAL_ERROR "Font ${_face} not found: install fonts-liberation2 and fonts-dejavu-core (scripts/setup.sh does)")
  endif()
  configure_file(${_tv_face_${_face}} ${_tv_face_stage}/${_face} COPYONLY)
  string(APPEND _tv_face_entries "    <file>${_face}</file>\n")
endforeach()

set(TV_FACES_QRC ${_tv_face_stage}/tv_faces.qrc)
file(WRITE ${TV_FACES_QRC}.in
  "<RCC>\n  <qresource prefix=\"/fonts\">\n${_tv_face_entries}  </qresource>\n</RCC>\n")
configure_file(${TV_FACES_QRC}.in ${TV_FACES_QRC} COPYONLY)

set(TV_FACES_LICENCES "")
foreach(_pkg fonts-liberation2 fonts-dejavu-core)
  if(EXISTS /usr/share/doc/${_pkg}/copyright)
    configure_file(/usr/share/doc/${_pkg}/copyright ${_tv_face_stage}/${_pkg}.copyright COPYONLY)
    list(APPEND TV_FACES_LICENCES ${_tv_face_stage}/${_pkg}.copyright)
  else()
    message(FATAL_ERROR "The licence of ${_pkg} (/usr/share/doc/${_pkg}/copyright) is missing: install ${_pkg}")
  endif()
endforeach()
