# Runs the page build; called by the build with -DUI_DIR=<ui folder>.
if(NOT EXISTS ${UI_DIR}/node_modules)
  message(FATAL_ERROR
    "${UI_DIR}/node_modules is missing: run the project's set-up script "
    "(it installs the page's packages with npm ci) before building.")
endif()
execute_process(COMMAND npm run build WORKING_DIRECTORY ${UI_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm run build failed in ${UI_DIR}")
endif()
