# One place for the language level, warnings and Qt defines of every target.
add_library(lhc_options INTERFACE)
target_compile_features(lhc_options INTERFACE cxx_std_20)
target_compile_options(lhc_options INTERFACE -Wall -Wextra)
target_compile_definitions(lhc_options INTERFACE
  LHC_VERSION="${PROJECT_VERSION}"
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_KEYWORDS
  QT_STRICT_ITERATORS
  QT_USE_QSTRINGBUILDER)

# Adds every source file below DIR (one level of subsystems) to TARGET.
function(lhc_glob_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS
    ${dir}/*.cpp ${dir}/*.h ${dir}/*.qrc)
  set(${out} ${found} PARENT_SCOPE)
endfunction()
