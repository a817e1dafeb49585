"""A Python client of the evapotranspiration library through the plain C
interface (ctypes): creates PAVU_dll by name, builds an ET_QXinputs record by
type name, calls start_PET and reads results, each compared with what the C++
class gives for the same record (the start_pet_reference program).

Usage: python_client_test.py <qelm_component.py folder> <libqelmcomponent_c.so>
                             <libPAVU_dll.so> <start_pet_reference>
"""
import os
import subprocess
import sys

sys.path.insert(0, sys.argv[1])
from qelm_component import ComponentError, Interface  # noqa: E402

FIELDS = ["ET_Method", "DOY", "Tmax", "Tmin", "Tdew", "RAD", "WSpeed", "Hmax", "Hmin", "WMeasHeight",
          "LAI", "Kc", "k", "PTconstant", "aridity_factor", "latitude", "elevation"]
PENMAN_MONTEITH, PRIESTLEY_TAYLOR = 0, 1

SUMMER = dict(ET_Method=PRIESTLEY_TAYLOR, DOY=180, Tmax=30.0, Tmin=18.0, RAD=25.0, LAI=2.0, Kc=1.05, k=0.5,
              PTconstant=1.26, latitude=45.0)
PENMAN = dict(ET_Method=PENMAN_MONTEITH, DOY=200, Tmax=32.0, Tmin=20.0, RAD=22.0, Hmax=90.0, Hmin=40.0,
              WSpeed=2.5, LAI=1.5, Kc=1.2, k=0.5, latitude=45.5, elevation=100.0)
WINTER = dict(SUMMER, latitude=60.0, DOY=355, Tmax=2.0, Tmin=-6.0, RAD=1.0)


def reference(program, day):
    """The C++ class's results for the day: {member: value}."""
    values = [repr(float(day.get(name, 0))) for name in FIELDS]
    out = subprocess.run([program] + values, check=True, capture_output=True, text=True).stdout
    results = {}
    for line in out.splitlines():
        name, value = line.split()
        results[name] = int(value) if name == "start_PET" else float(value)
    return results


def main():
    _, _, interface_path, library_path, reference_program = sys.argv
    api = Interface(interface_path)
    api.load_library(library_path)
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print("FAILED:", what)

    def error_of(action):
        try:
            action()
        except ComponentError as e:
            return e
        return None

    pet = api.create("PAVU_100.PAVU_dll")

    # The record as the library registered it.
    with api.record("et_qxinputs") as day:
        expect(day.type_name == "ET_QXinputs", "record type name")
        expect(day.field_names() == FIELDS, "fields in declaration order: %r" % day.field_names())
        expect(day.get("Tmax") == 0.0 and day.get("DOY") == 0, "a new record holds zeros")

    for label, inputs in (("summer", SUMMER), ("penman", PENMAN), ("winter", WINTER)):
        # A new object per day, as the reference uses: an object keeps the
        # results its method does not compute from its previous day.
        expected = reference(reference_program, inputs)
        day_pet = api.create("PAVU_100.PAVU_dll")
        with api.record("ET_QXinputs") as day:
            for name, value in inputs.items():
                day.set(name, value)
            status = api.call(day_pet, "start_PET", day)
        expect(status == expected["start_PET"], "%s: start_PET %r, C++ %r" % (label, status, expected["start_PET"]))
        for member, value in expected.items():
            if member == "start_PET":
                continue
            got = api.call(day_pet, member)
            expect(got == value, "%s: %s %r, C++ %r" % (label, member, got, value))
        api.release(day_pet)

    # Faults reach the client with their numbers.
    def wrong_kind():
        with api.record("ET_QXinputs") as day:
            day.set("Tmax", "30")

    def fractional_day():
        with api.record("ET_QXinputs") as day:
            day.set("DOY", 180.5)

    def unknown_field():
        with api.record("ET_QXinputs") as day:
            day.set("Tmean", 20.0)

    def low_wind():
        with api.record("ET_QXinputs") as day:
            for name, value in dict(PENMAN, WMeasHeight=0.05).items():
                day.set(name, value)
            api.call(pet, "start_PET", day)

    cases = [
        ("unknown record type", lambda: api.record("ET_Inputs"), 429, "ET_Inputs"),
        ("unknown field", unknown_field, 438, "Tmean"),
        ("a text for a number", wrong_kind, 13, "Tmax"),
        ("a fraction for the day", fractional_day, 13, "DOY"),
        ("a number where the record goes", lambda: api.call(pet, "start_PET", 1.0), 13, "Type mismatch"),
        ("arithmetic failure", low_wind, 6, "AerodynamicResistance"),
    ]
    for what, action, number, mentions in cases:
        e = error_of(action)
        expect(e is not None and e.number == number and mentions in e.description,
               "%s: %r" % (what, e and (e.number, e.source, e.description)))

    # Without a display get_info returns at once with the library's error
    # (platform/about/tests/library_windows_test.py shows the window).
    for variable in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
        os.environ.pop(variable, None)
    e = error_of(lambda: api.call(pet, "get_info"))
    expect(e is not None and e.number == 32100 and e.source == "PAVU_dll" and
           e.description.startswith("There is no display to show the window on"),
           "get_info without a display: %r" % ((e and (e.number, e.source, e.description)),))

    api.release(pet)
    print("python client: %s" % ("all checks passed" if not failures else "%d checks failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
