# tv_plots: the live time trace and spectrum of the main window, the worker
# that feeds them and the spectrum analyser. It is told the stream's rate and
# state (StreamFacts) and takes samples through the chain's SampleTap, so it
# knows nothing of the engine; draws with Qwt and the application's widgets.
if(NOT TARGET tv_widgets OR NOT TARGET tv_chain)
  message(STATUS "tv_plots skipped: needs tv_widgets and tv_chain")
  return()
endif()

add_library(tv_plots
  DisplaySpectrum.h DisplaySpectrum.cpp
  LivePlots.h LivePlots.cpp
)
set_target_properties(tv_plots PROPERTIES AUTOMOC ON)
target_include_directories(tv_plots PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tv_plots PUBLIC tv_widgets tv_chain Qt5::Widgets Qwt::Qwt Threads::Threads)
