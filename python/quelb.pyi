"""quelb cuts line drawings at their crossings: the job of the quelb program on
bytes in memory or in a folder, with the program's bytes, reports and statuses."""
import os
from typing import NamedTuple, Optional, Union

__version__: str

class Result(NamedTuple):
    output: Optional[bytes]
    report: Optional[str]
    status: int

class Finding(NamedTuple):
    line: int
    kind: str
    text: str

class QuelbError(Exception): ...

_BytesLike = Union[bytes, bytearray, memoryview]

def cut(data: _BytesLike, *, software: bool = False) -> Result: ...
def run_folder(folder: Union[str, os.PathLike[str]], *, software: Optional[bool] = None) -> Result: ...
def pieces(data: _BytesLike, *, software: bool = False) -> list[tuple[float, float, float, float]]: ...
def check(data: _BytesLike, *, software: bool = False) -> list[Finding]: ...
