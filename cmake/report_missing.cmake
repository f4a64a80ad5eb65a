# Run by the test that stands for the parts of the suite that could not be
# built: names them and fails, so that the suite never passes with a part of
# it missing.  cmake -DSOIL_MISSING_PARTS=... -P report_missing.cmake
message(FATAL_ERROR "not built on this machine, so not tested: ${SOIL_MISSING_PARTS}")
