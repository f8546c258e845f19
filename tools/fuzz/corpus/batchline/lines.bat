@echo off
echo 50%% r‚ussite … bient“t
°±²Ûÿ
@GetKey

echo fin%