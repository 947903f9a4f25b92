# The tests that take longest on a loaded machine, by their names as GoogleTest's discovery gives
# them: CTest starts tests of a higher COST first, so that a run does not end waiting for one of
# them alone. (CTest learns the costs from each run it makes, but a new build has none.) A name
# the build has no test of (the page's, without the web tests) is passed over.
set(long_tests
  ExporterTargetTest.InterruptedAtAnyMomentItLeavesNoTemporaryFile
  ScreenReaderTest.OrcaSpeaksEachChangeByItselfOnceAndNothingForMerePictures
  gnome.ScreenReaderTest.OrcaSpeaksEachChangeByItselfOnceAndNothingForMerePictures
  page.PageScreenReaderTest.OrcaTellsEachChangeOnceAndTheStateInChromium
  page.PageScreenReaderTest.OrcaTellsEachChangeOnceAndTheStateInFirefox)
foreach(session "" sway. weston. gnome. kde. kde-x11.)
  list(APPEND long_tests ${session}WindowTest.ScaleFactorsThatCannotWorkStillGiveAWorkingWindow)
endforeach()
set_tests_properties(${long_tests} PROPERTIES COST 50)

# Orca with Firefox misses parts of the page's opening (its load, its focus mode, the state's
# first words) whenever the processor is starved, by the tests beside it as by CPU hogs, and
# waiting longer or a higher priority does not bring them back; alone it has not missed them.
# So this one test runs alone, once the others are done: about 20 s of the run.
set(firefox_with_orca page.PageScreenReaderTest.OrcaTellsEachChangeOnceAndTheStateInFirefox)
set_tests_properties(${firefox_with_orca} PROPERTIES RUN_SERIAL TRUE)
