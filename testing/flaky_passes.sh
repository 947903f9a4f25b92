#!/bin/sh
# Tells how many tests of a CTest run passed only on a second try, and why: the lines
# "FLAKY PASS: ..." that a test prints when it had to run again for a cause outside the project
# (a browser that lost its page), from the run's log (Testing/Temporary/LastTest.log). A rare
# loss is so seen in every run, never hidden by the pass.
log=${1:?usage: flaky_passes.sh LOG}
[ -r "$log" ] || { echo "flaky passes: unknown (no log at $log)"; exit 0; }
passes=$(grep -a 'FLAKY PASS:' "$log" | sed 's/^.*FLAKY PASS: */  /')
if [ -z "$passes" ]; then
  echo "flaky passes: 0 (no test passed only on a second try)"
else
  echo "flaky passes: $(printf '%s\n' "$passes" | wc -l), each a test that passed only on a second try:"
  printf '%s\n' "$passes"
fi
