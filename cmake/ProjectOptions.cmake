# One place for the language level, warnings and Qt defines of every target.
add_library(lhc_options INTERFACE)
target_compile_features(lhc_options INTERFACE cxx_std_20)
target_compile_options(lhc_options INTERFACE -Wall -Wextra)

# -DLHC_WERROR=ON: a warning fails the build (the tree builds without one).
option(LHC_WERROR "Treat warnings as errors" OFF)
if(LHC_WERROR)
  target_compile_options(lhc_options INTERFACE -Werror)
endif()

# -DLHC_SANITIZE=ON: AddressSanitizer and UndefinedBehaviorSanitizer in every target; the first
# report ends the program (scripts/sanitize.sh builds so into build-sanitize/ and runs the tests).
option(LHC_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(LHC_SANITIZE)
  target_compile_options(lhc_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                         -fno-omit-frame-pointer)
  target_link_options(lhc_options INTERFACE -fsanitize=address,undefined)
endif()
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
