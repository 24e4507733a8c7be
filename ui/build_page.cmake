# Runs the page build; called by the build with -DUI_DIR=<ui folder>.
if(NOT EXISTS ${UI_DIR}/node_modules)
  message(FATAL_ERROR
    "${UI_DIR}/node_modules is missing: run the project's set-up script "
    "(it installs the page's packages with npm ci) before building.")
endif()
# The page's version is the time of its newest source, in milliseconds, so that every build of the
# same sources writes the same files.
file(GLOB_RECURSE sources ${UI_DIR}/src/* ${UI_DIR}/static/*)
file(GLOB settings ${UI_DIR}/*.js ${UI_DIR}/*.ts ${UI_DIR}/*.json)
list(APPEND sources ${settings})
set(newest 0)
foreach(source ${sources})
  file(TIMESTAMP ${source} seconds "%s" UTC)
  if(seconds GREATER newest)
    set(newest ${seconds})
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env TOVRANDEL_PAGE_VERSION=${newest}000 npm run build
                WORKING_DIRECTORY ${UI_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "npm run build failed in ${UI_DIR}")
endif()
