# tv_engine: the live audio engine (AudioEngine and its parts) on RtAudio
# and Qt Core, on top of the signal chain (tv_chain). It takes the stream
# parameters it is given and knows nothing of the settings store.
if(NOT TARGET tv_chain)
  return()
endif()

add_library(tv_engine STATIC
  AudioApi.h AudioApi.cpp
  AudioEngine.h AudioEngine.cpp
  LatencyReport.h LatencyReport.cpp
  ChainLatencyPlan.h ChainLatencyPlan.cpp
  Player.h Player.cpp
  Recorder.h Recorder.cpp
  StreamSession.h StreamSession.cpp
  JackShutdownHandler.h JackShutdownHandler.cpp
  RoundTripMeasurement.h RoundTripMeasurement.cpp
  StreamFailure.h
  StreamDiagnosis.h StreamDiagnosis.cpp
  CycleTimeLog.h CycleTimeLog.cpp
  WavHeaderRefresher.h WavHeaderRefresher.cpp
)
set_target_properties(tv_engine PROPERTIES AUTOMOC ON)
target_include_directories(tv_engine PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tv_engine PUBLIC tv_chain Qt5::Core PkgConfig::RTAUDIO Threads::Threads)
# Where JACK's headers are at hand the engine takes the server's shutdown
# notice from RtAudio (see JackShutdownHandler.h).
if(TARGET PkgConfig::JACK)
  target_link_libraries(tv_engine PRIVATE PkgConfig::JACK)
  target_compile_definitions(tv_engine PRIVATE TV_HAVE_JACK)
endif()
