# The Win32 backend's window side: the application and its start-up, windows bound to their
# wrappers, dialogs from their templates, their controls, message boxes, the system menu, the
# tool tip and the settings; the folder dialog and the progress window of saving recordings.
target_sources(zintra_platform PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AccessibleNames.cpp
    ${CMAKE_CURRENT_LIST_DIR}/App.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Button.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Dialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DialogDispatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DropTarget.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FolderDialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MessageBox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Modal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProgressDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SettingsStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Startup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemMenu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ToolTip.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Wnd.cpp)
