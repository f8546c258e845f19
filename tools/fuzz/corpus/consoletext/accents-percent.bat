@echo off
echo 50% de réussite, à bientôt
copy "a b.txt" %TEMP%
