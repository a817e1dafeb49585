# The two commands of the README, and the checked runs CI adds after the tests.
.PHONY: run test build bench sanitize fuzz
# The builds below run make again (through CMake); their "Entering directory"
# lines say nothing the progress lines do not.
MAKEFLAGS += --no-print-directory
run:
	bash scripts/run.sh
test:
	bash scripts/test.sh
build:
	bash scripts/build.sh
bench: build
	for b in build/bin/*_bench; do "$$b"; done
# The whole suite with address and undefined-behaviour checks (build-asan/).
sanitize:
	bash scripts/sanitize.sh
# Each fuzz target for a bounded time (build-fuzz/; FUZZ_SECONDS, default 5 s
# times JOBS, 20 s at most).
fuzz:
	bash scripts/fuzz.sh
