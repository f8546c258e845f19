echo déjà > déjà.txt
@echo 5 € %é% �
