# tv_options_dialog: the options dialog ("Opções") with its form, on the
# device discovery of settings/ (tv_options), the engine (device test,
# releasing its stream) and the application's widgets (section header). A
# library of its own so its tests need no main window.
add_library(tv_options_dialog STATIC
  AppOptions.h AppOptions.cpp
  RoundTripPanel.h RoundTripPanel.cpp
  CompensationOptions.h CompensationOptions.cpp
  ${CMAKE_SOURCE_DIR}/resources/appOptions.ui
)
set_target_properties(tv_options_dialog PROPERTIES AUTOMOC ON AUTOUIC ON)
target_include_directories(tv_options_dialog PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(tv_options_dialog PUBLIC tv_options tv_engine tv_settings tv_prompt tv_widgets Qt5::Widgets)
