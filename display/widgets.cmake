# tv_widgets: the application's own widgets and the picture bundle they show.
# The bundle (resources/images.qrc) is compiled into this library, so every
# program that links tv_widgets carries the ":/image/..." pictures;
# tv::initPictures() (display/Pictures.h) keeps it linked in a static build.

add_library(tv_widgets
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.h
  ${CMAKE_CURRENT_LIST_DIR}/Pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActionButton.h
  ${CMAKE_CURRENT_LIST_DIR}/ActionButton.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageExpand.h
  ${CMAKE_CURRENT_LIST_DIR}/ImageExpand.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FocusFrame.h
  ${CMAKE_CURRENT_LIST_DIR}/FocusFrame.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PictureButtonAccess.h
  ${CMAKE_CURRENT_LIST_DIR}/PictureButtonAccess.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SliderScale.h
  ${CMAKE_CURRENT_LIST_DIR}/SliderScale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SliderValueBox.h
  ${CMAKE_CURRENT_LIST_DIR}/SliderValueBox.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PitchVolumeBar.h
  ${CMAKE_CURRENT_LIST_DIR}/PitchVolumeBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlotScale.h
  ${CMAKE_CURRENT_LIST_DIR}/PlotScale.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundPicture.h
  ${CMAKE_CURRENT_LIST_DIR}/BackgroundPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowFaces.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowFaces.cpp
  ${CMAKE_SOURCE_DIR}/resources/images.qrc
  ${TV_FACES_QRC}
)
set_target_properties(tv_widgets PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(tv_widgets PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tv_widgets PUBLIC Qt5::Widgets Qwt::Qwt)
