# tv_widgets: the application's own widgets and the picture bundle they show.
# The bundle (resources/images.qrc) is compiled into this library, so every
# program that links tv_widgets carries the ":/image/..." pictures;
# tv::initPictures() (display/Pictures.h) keeps it linked in a static build.

add_library(tv_widgets
  Pictures.h Pictures.cpp
  ActionButton.h ActionButton.cpp
  ImageExpand.h ImageExpand.cpp
  FocusFrame.h FocusFrame.cpp
  PictureButtonAccess.h PictureButtonAccess.cpp
  SliderScale.h SliderScale.cpp
  SliderValueBox.h SliderValueBox.cpp
  PitchVolumeBar.h PitchVolumeBar.cpp
  PlotScale.h PlotScale.cpp
  BackgroundPicture.h BackgroundPicture.cpp
  WindowFaces.h WindowFaces.cpp
  ${CMAKE_SOURCE_DIR}/resources/images.qrc
  ${TV_FACES_QRC}
)
set_target_properties(tv_widgets PROPERTIES AUTOMOC ON AUTORCC ON)
target_include_directories(tv_widgets PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tv_widgets PUBLIC Qt5::Widgets Qwt::Qwt)
