# The two commands of the README.
.PHONY: run test build bench
run:
	bash scripts/run.sh
test:
	bash scripts/test.sh
build:
	bash scripts/build.sh
bench: build
	for b in build/bin/*_bench; do "$$b"; done
