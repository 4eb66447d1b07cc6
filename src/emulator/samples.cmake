# Sample spectra of the emulator, compiled into absorbix_sim so that nothing
# reads the source tree at run time. Included from src/emulator/CMakeLists.txt
# after the absorbix_sim target exists.
set(_absorbix_holmium_csv ${CMAKE_CURRENT_LIST_DIR}/samples/holmium_glass_filter_uvvis_absorbance.csv)
set(_absorbix_holmium_cpp ${CMAKE_CURRENT_BINARY_DIR}/emulator_generated/holmium_glass_csv.cpp)
add_custom_command(
  OUTPUT ${_absorbix_holmium_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/emulator_generated
  COMMAND ${CMAKE_COMMAND} -DINPUT=${_absorbix_holmium_csv} -DOUTPUT=${_absorbix_holmium_cpp}
          -DFUNCTION=HolmiumGlassCsv -DNAMESPACE=absorbix::sim -P ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake
  DEPENDS ${_absorbix_holmium_csv} ${CMAKE_CURRENT_LIST_DIR}/embed_text.cmake
  COMMENT "Embedding the holmium glass spectrum"
  VERBATIM)
target_sources(absorbix_sim PRIVATE ${_absorbix_holmium_cpp})
