# cmake -DSCRIPT=valvetrain.js -DTEMPLATE=page.html -DPAGE=valvetrain.html -P assemble_page.cmake
# Writes the page: the template with the program's script in place of @VALVETRAIN_SCRIPT@.
file(READ "${SCRIPT}" script)
file(READ "${TEMPLATE}" page)
string(FIND "${script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} contains </script and cannot be inlined")
endif()
string(REPLACE "@VALVETRAIN_SCRIPT@" "${script}" page "${page}")
file(WRITE "${PAGE}.part" "${page}")
file(RENAME "${PAGE}.part" "${PAGE}")
