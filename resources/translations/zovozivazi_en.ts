<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pt">
<context>
    <name>QObject</name>
    <message>
        <source>Gravações Tonvera Pro</source>
        <translation>Tonvera Pro recordings</translation>
    </message>
</context>
</TS>
