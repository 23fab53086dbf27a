# tv_help: the help viewer (the manual's window on Qt Help), a library of its
# own so its tests need no main window.
find_package(Qt5 5.15 REQUIRED COMPONENTS Help)

add_library(tv_help STATIC
  HelpBookmarks.cpp HelpBookmarks.h
  HelpBrowser.cpp HelpBrowser.h
  HelpCollection.cpp HelpCollection.h
  HelpLauncher.cpp HelpLauncher.h
  HelpSearchTexts.cpp HelpSearchTexts.h
  HelpWindow.cpp HelpWindow.h
)
set_target_properties(tv_help PROPERTIES AUTOMOC ON)
target_include_directories(tv_help PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
# tv_prompt brings UserPrompt.h, the seam of every message box.
target_link_libraries(tv_help PUBLIC tv_prompt Qt5::Help Qt5::Widgets)

# Whoever builds the viewer gets the manuals it shows.
if(TARGET tv_help_collections)
  add_dependencies(tv_help tv_help_collections)
endif()
