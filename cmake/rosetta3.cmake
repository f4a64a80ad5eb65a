# The weights of the Rosetta 3 networks, built into user_soil_file: each of
# data/rosetta3/model{2,3,4,5}.json becomes a C++ source of one array of
# doubles (cmake/rosetta3_weights.py), generated in the build tree when the
# JSON or the converter changes. Python 3 runs on the build machine, also
# for a cross build, so no program has to be built for the host first
# (tool_dependencies.cmake has found it).
set(SOIL_ROSETTA3_SOURCES "")
foreach(model 2 3 4 5)
  set(json ${PROJECT_SOURCE_DIR}/data/rosetta3/model${model}.json)
  set(source ${PROJECT_BINARY_DIR}/generated/science/rosetta3_model${model}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/generated/science
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/rosetta3_weights.py ${json} ${source}
    DEPENDS ${json} ${PROJECT_SOURCE_DIR}/cmake/rosetta3_weights.py
    COMMENT "Rosetta 3 model ${model}: weights from ${json}"
    VERBATIM)
  list(APPEND SOIL_ROSETTA3_SOURCES ${source})
endforeach()
