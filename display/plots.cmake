# tv_plots: the live time trace and spectrum of the main window, the worker
# that feeds them and the spectrum analyser.
if(NOT TARGET tv_widgets)
  message(STATUS "tv_plots skipped: needs tv_widgets")
  return()
endif()

add_library(tv_plots
  ${CMAKE_CURRENT_LIST_DIR}/DisplaySpectrum.h
  ${CMAKE_CURRENT_LIST_DIR}/DisplaySpectrum.cpp
)
target_include_directories(tv_plots PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tv_plots PUBLIC tv_widgets Qt5::Widgets Qwt::Qwt)
