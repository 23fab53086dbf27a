# tv_chain: the signal chain on its own - the effect processor (delay line,
# pitch shifter, bypass, pass-through), the gain ramp and the WAV reader and
# writer. Plain C++ on top of dsp/, shared by the live engine and tonvera-render.
if(NOT TARGET tv_dsp)
  return()
endif()

add_library(tv_chain STATIC
  EffectProcessor.h EffectProcessor.cpp
  BlockAdapter.h BlockAdapter.cpp
  SpscFifo.h
  SampleTap.h
  GainRamp.h
  WavStream.h WavStream.cpp
)
target_include_directories(tv_chain PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tv_chain PUBLIC tv_dsp)
