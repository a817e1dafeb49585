"""ctypes binding of the plain C interface over the component factory
(platform/component-c/qelm_component.h), for clients in Python.

    api = Interface("/path/libqelmcomponent_c.so")
    api.load_library("/path/libPAVU_dll.so")
    pet = api.create("PAVU_100.PAVU_dll")
    with api.record("ET_QXinputs") as day:
        day.set("DOY", 180)
        day.set("Tmax", 30.0)
        status = api.call(pet, "start_PET", day)
    ptr = api.call(pet, "get_PTR")
    api.release(pet)

Arguments are Python values: bool, int (32-bit), float, str, None (left
out), an Object or a Record. Results come back the same way: an object a member returns is an
Object (None for no object), released by Interface.release or when it is
garbage-collected; a record is (type name, {field: value}); an array is
(lower bound, [values]).

The enumerations a loaded library publishes come as IntEnum classes:

    Index = api.enum("ODRINconst_Index")
    api.call(module, "Add_Index", Index.RMSE, 1.0, 3.0, 1.0, data)

A failing call raises ComponentError with the interface's error number,
source and description.
"""
import ctypes
import enum

EMPTY, BOOL, INT32, DOUBLE, STRING, ARRAY, OBJECT, RECORD = range(8)


class Variant(ctypes.Structure):
    class Value(ctypes.Union):
        _fields_ = [("b", ctypes.c_int32), ("i", ctypes.c_int32), ("d", ctypes.c_double),
                    ("s", ctypes.c_char_p), ("a", ctypes.POINTER(ctypes.c_double)),
                    ("o", ctypes.c_void_p), ("r", ctypes.c_void_p)]
    _fields_ = [("type", ctypes.c_int32), ("lower_bound", ctypes.c_int32),
                ("columns", ctypes.c_int32), ("count", ctypes.c_int32), ("value", Value)]


class ComponentError(Exception):
    def __init__(self, number, source, description):
        super().__init__(number, source, description)
        self.number, self.source, self.description = number, source, description


_P = ctypes.c_void_p
_VP = ctypes.POINTER(Variant)
_S = ctypes.c_char_p
# name: (argument types, result type)
_SIGNATURES = {
    "qelm_load_library": ([_S], ctypes.c_int),
    "qelm_create": ([_S, ctypes.POINTER(_P)], ctypes.c_int),
    "qelm_object_release": ([_P], None),
    "qelm_object_duplicate": ([_P], _P),
    "qelm_object_class_name": ([_P], _S),
    "qelm_invoke": ([_P, _S, _VP, ctypes.c_int32, _VP], ctypes.c_int),
    "qelm_record_type_name": ([_P], _S),
    "qelm_record_field_count": ([_P], ctypes.c_int32),
    "qelm_record_field_name": ([_P, ctypes.c_int32], _S),
    "qelm_record_field": ([_P, ctypes.c_int32, _VP], ctypes.c_int),
    "qelm_record_field_by_name": ([_P, _S, _VP], ctypes.c_int),
    "qelm_record_release": ([_P], None),
    "qelm_record_create": ([_S, ctypes.POINTER(_P)], ctypes.c_int),
    "qelm_record_set_number": ([_P, _S, ctypes.c_double], ctypes.c_int),
    "qelm_record_set_text": ([_P, _S, _S], ctypes.c_int),
    "qelm_variant_from_record": ([_P, _VP], ctypes.c_int),
    "qelm_variant_clear": ([_VP], None),
    "qelm_enum_value": ([_S, _S, ctypes.POINTER(ctypes.c_int32)], ctypes.c_int),
    "qelm_enum_member_count": ([_S], ctypes.c_int32),
    "qelm_enum_member": ([_S, ctypes.c_int32, ctypes.POINTER(_S), ctypes.POINTER(ctypes.c_int32)], ctypes.c_int),
    "qelm_error_number": ([], ctypes.c_long),
    "qelm_error_source": ([], _S),
    "qelm_error_description": ([], _S),
}


class Object:
    """A handle to a component object: made by Interface.create or returned by
    a member. Released by Interface.release (or its own release) or when it is
    garbage-collected; ctypes passes it as the handle itself."""

    def __init__(self, api, handle):
        self.api, self.handle = api, handle

    @property
    def _as_parameter_(self):
        return self.handle

    @property
    def class_name(self):
        return self.api.lib.qelm_object_class_name(self.handle).decode()

    def release(self):
        if self.handle:
            self.api.lib.qelm_object_release(self.handle)
            self.handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()

    def __del__(self):
        try:
            self.release()
        except Exception:  # the interpreter is shutting down
            pass


class Record:
    """A record handle: built by type name (Interface.record) or received."""

    def __init__(self, api, handle):
        self.api, self.handle = api, handle

    @property
    def type_name(self):
        return self.api.lib.qelm_record_type_name(self.handle).decode()

    def field_names(self):
        lib = self.api.lib
        return [lib.qelm_record_field_name(self.handle, k).decode()
                for k in range(lib.qelm_record_field_count(self.handle))]

    def set(self, field, value):
        """A text for a text field, a number for a number field."""
        lib = self.api.lib
        if isinstance(value, str):
            self.api.check(lib.qelm_record_set_text(self.handle, field.encode(), value.encode()))
        else:
            self.api.check(lib.qelm_record_set_number(self.handle, field.encode(), float(value)))

    def get(self, field):
        v = Variant()
        self.api.check(self.api.lib.qelm_record_field_by_name(self.handle, field.encode(), ctypes.byref(v)))
        return self.api.take(v)

    def release(self):
        if self.handle:
            self.api.lib.qelm_record_release(self.handle)
            self.handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()


class Interface:
    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        for name, (args, result) in _SIGNATURES.items():
            function = getattr(self.lib, name)
            function.argtypes, function.restype = args, result

    def check(self, status):
        if status != 0:
            lib = self.lib
            raise ComponentError(lib.qelm_error_number(), lib.qelm_error_source().decode(),
                                 lib.qelm_error_description().decode())

    def load_library(self, path):
        self.check(self.lib.qelm_load_library(path.encode()))

    def create(self, name):
        handle = _P()
        self.check(self.lib.qelm_create(name.encode(), ctypes.byref(handle)))
        return Object(self, handle)

    def release(self, obj):
        if isinstance(obj, Object):
            obj.release()
        elif obj:
            self.lib.qelm_object_release(obj)

    def enum(self, name):
        """The enumeration `name` that a loaded library publishes, as an
        IntEnum whose members pass to member calls as their numbers."""
        count = self.lib.qelm_enum_member_count(name.encode())
        if count < 0:
            self._enum_member(name, 0)  # no such enumeration: raises the interface's error
        return enum.IntEnum(name, [self._enum_member(name, k) for k in range(count)])

    def _enum_member(self, name, index):
        member, value = _S(), ctypes.c_int32()
        self.check(self.lib.qelm_enum_member(name.encode(), index, ctypes.byref(member), ctypes.byref(value)))
        return member.value.decode(), value.value

    def record(self, type_name):
        handle = _P()
        self.check(self.lib.qelm_record_create(type_name.encode(), ctypes.byref(handle)))
        return Record(self, handle)

    def _argument(self, value, keep):
        """The variant of one argument; keep collects what must outlive the
        call (the texts the variant points into)."""
        v = Variant()
        if isinstance(value, Record):
            self.check(self.lib.qelm_variant_from_record(value.handle, ctypes.byref(v)))
        elif isinstance(value, bool):
            v.type, v.value.b = BOOL, int(value)
        elif isinstance(value, int):
            if not -2 ** 31 <= value < 2 ** 31:
                raise OverflowError("%d does not fit 32 bits" % value)
            v.type, v.value.i = INT32, int(value)
        elif isinstance(value, float):
            v.type, v.value.d = DOUBLE, value
        elif isinstance(value, str):
            text = ctypes.create_string_buffer(value.encode())
            keep.append(text)
            v.type, v.value.s = STRING, ctypes.cast(text, ctypes.c_char_p)
        elif isinstance(value, Object):
            if not value.handle:
                raise ValueError("the object has been released")
            v.type, v.value.o = OBJECT, value.handle
        elif isinstance(value, ctypes.c_void_p):
            v.type, v.value.o = OBJECT, value
        elif value is not None:
            raise TypeError("no variant for %r" % (value,))
        return v

    def take(self, v):
        """The Python value of an output variant, which it then clears.
        Records come back as (type name, {field: value})."""
        try:
            if v.type == BOOL:
                return bool(v.value.b)
            if v.type == INT32:
                return v.value.i
            if v.type == DOUBLE:
                return v.value.d
            if v.type == STRING:
                return v.value.s.decode()
            if v.type == ARRAY:
                return (v.lower_bound, [v.value.a[k] for k in range(v.count)])
            if v.type == RECORD:
                rec = Record(self, v.value.r)
                return (rec.type_name, {name: rec.get(name) for name in rec.field_names()})
            if v.type == OBJECT:
                # A handle of our own: the variant's goes with it.
                return Object(self, _P(self.lib.qelm_object_duplicate(v.value.o))) if v.value.o else None
            return None
        finally:
            self.lib.qelm_variant_clear(ctypes.byref(v))

    def call(self, obj, member, *args):
        keep = []
        argv = (Variant * max(1, len(args)))(*[self._argument(a, keep) for a in args])
        result = Variant()
        try:
            self.check(self.lib.qelm_invoke(obj, member.encode(), argv, len(args), ctypes.byref(result)))
        finally:
            # Only the record arguments hold handles of their own.
            for k in range(len(args)):
                if isinstance(args[k], Record):
                    self.lib.qelm_variant_clear(ctypes.byref(argv[k]))
        return self.take(result)
